-- Sample rows for a local run.

-- Category trees. The names looked up at run time ("Line 1", "Line 2", "Line 3", "Neutral",
-- "info", "warn", "debug", "error") must exist; keys are fixed so the children can name
-- their parents, and the sequence is moved past them.
INSERT INTO enumerate (id, name, enumerate_id) VALUES
    (1, 'Reading index', NULL),
    (2, 'Line 1', 1),
    (3, 'Line 2', 1),
    (4, 'Line 3', 1),
    (5, 'Neutral', 1),
    (6, 'Event status', NULL),
    (7, 'info', 6),
    (8, 'warn', 6),
    (9, 'debug', 6),
    (10, 'error', 6),
    (11, 'City', NULL),
    (12, 'Santiago', 11),
    (13, 'Valparaiso', 11),
    (14, 'Concepcion', 11),
    (15, 'Electricity type', NULL),
    (16, 'BT1', 15),
    (17, 'BT2', 15),
    (18, 'AT4.3', 15),
    (19, 'Measuring point type', NULL),
    (20, 'Single channel', 19),
    (21, 'Three phase', 19);
SELECT setval(pg_get_serial_sequence('enumerate', 'id'), (SELECT max(id) FROM enumerate));
