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

-- A company billed in Santiago, one branch with its consumption sector, a distribution company
-- and its BT1 rate in Santiago.
INSERT INTO company (id, name, main_email, main_phone, rut, billing_chapter, billing_address, billing_city_id) VALUES
    (1, 'Teluvia', 'billing@teluvia.example', '+56 2 2345 6789', '76123456-0', 'Energy', 'Av. Los Aromos 1240', 12);
SELECT setval(pg_get_serial_sequence('company', 'id'), (SELECT max(id) FROM company));

INSERT INTO branch (id, name, discount_factor, company_id) VALUES
    (1, 'Las Condes', 0.05, 1);
SELECT setval(pg_get_serial_sequence('branch', 'id'), (SELECT max(id) FROM branch));

INSERT INTO consumption_sector (id, name, branch_id) VALUES
    (1, 'Offices', 1);
SELECT setval(pg_get_serial_sequence('consumption_sector', 'id'), (SELECT max(id) FROM consumption_sector));

INSERT INTO distribution_company (id, name, main_email, main_phone, rut, billing_chapter, billing_address) VALUES
    (1, 'Distribuidora Austral', 'clientes@austral.example', '+56 2 2987 6543', '77543210-1', '', 'Calle Los Tilos 455');
SELECT setval(pg_get_serial_sequence('distribution_company', 'id'), (SELECT max(id) FROM distribution_company));

INSERT INTO electricity_rate (id, energy_rate, main_transmission_rate, public_service_rate, validity_start_date,
                              validity_end_date, city_id, electricity_type_id, distribution_company_id) VALUES
    (1, 95.5, 12.25, 1.5, '2024-01-01', '2024-12-31', 12, 16, 1);
SELECT setval(pg_get_serial_sequence('electricity_rate', 'id'), (SELECT max(id) FROM electricity_rate));
