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
    (1, 'Teluvia', 'billing@teluvia.example', '+56 2 2345 6789', '76123456-7', 'Energy', 'Av. Apoquindo 1000', 12);
SELECT setval(pg_get_serial_sequence('company', 'id'), (SELECT max(id) FROM company));

INSERT INTO branch (id, name, discount_factor, company_id) VALUES
    (1, 'Las Condes', 0.05, 1);
SELECT setval(pg_get_serial_sequence('branch', 'id'), (SELECT max(id) FROM branch));

INSERT INTO consumption_sector (id, name, branch_id) VALUES
    (1, 'Offices', 1);
SELECT setval(pg_get_serial_sequence('consumption_sector', 'id'), (SELECT max(id) FROM consumption_sector));

INSERT INTO distribution_company (id, name, main_email, main_phone, rut, billing_chapter, billing_address) VALUES
    (1, 'Enel Distribucion', 'clientes@enel.example', '600 696 0000', '96800570-7', '', 'Santa Rosa 76');
SELECT setval(pg_get_serial_sequence('distribution_company', 'id'), (SELECT max(id) FROM distribution_company));

INSERT INTO electricity_rate (id, energy_rate, main_transmission_rate, public_service_rate, validity_start_date,
                              validity_end_date, city_id, electricity_type_id, distribution_company_id) VALUES
    (1, 95.5, 12.25, 1.5, '2024-01-01', '2024-12-31', 12, 16, 1);
SELECT setval(pg_get_serial_sequence('electricity_rate', 'id'), (SELECT max(id) FROM electricity_rate));

-- Metering: a three-phase main board and a single-channel chiller in the offices, with a
-- quarter hour of readings of each kind; a charge template with its profile readings; the
-- event of an import of the main board.
INSERT INTO measuring_point (id, name, comment, consumption_sector_id, a_type_id) VALUES
    (1, 'Main board', 'Ground floor, three-phase meter', 1, 21),
    (2, 'Chiller', 'Roof, single channel', 1, 20);
SELECT setval(pg_get_serial_sequence('measuring_point', 'id'), (SELECT max(id) FROM measuring_point));

INSERT INTO charge_unit (id, name, value, "timestamp", measuring_point_id, an_index_id) VALUES
    (1, 'sample', 4200, '2024-03-01 00:00:00', 1, 2),
    (2, 'sample', 3900, '2024-03-01 00:00:00', 1, 3),
    (3, 'sample', 4100, '2024-03-01 00:00:00', 1, 4),
    (4, 'sample', 4300, '2024-03-01 00:15:00', 1, 2),
    (5, 'sample', 4000, '2024-03-01 00:15:00', 1, 3),
    (6, 'sample', 4150, '2024-03-01 00:15:00', 1, 4),
    (7, 'sample', 2500, '2024-03-01 00:00:00', 2, 5),
    (8, 'sample', 2650, '2024-03-01 00:15:00', 2, 5),
    (9, 'profile', 30000, '2024-01-01 08:00:00', NULL, NULL),
    (10, 'profile', 45000, '2024-01-01 12:00:00', NULL, NULL),
    (11, 'profile', 20000, '2024-01-01 18:00:00', NULL, NULL);
SELECT setval(pg_get_serial_sequence('charge_unit', 'id'), (SELECT max(id) FROM charge_unit));

INSERT INTO current_unit (id, name, value, "timestamp", measuring_point_id, an_index_id) VALUES
    (1, 'sample', 18.5, '2024-03-01 00:00:00', 1, 2),
    (2, 'sample', 17.25, '2024-03-01 00:00:00', 1, 3),
    (3, 'sample', 18, '2024-03-01 00:00:00', 1, 4),
    (4, 'sample', 0.75, '2024-03-01 00:00:00', 1, 5);
SELECT setval(pg_get_serial_sequence('current_unit', 'id'), (SELECT max(id) FROM current_unit));

INSERT INTO tension_unit (id, name, value, "timestamp", measuring_point_id, an_index_id) VALUES
    (1, 'sample', 229.5, '2024-03-01 00:00:00', 1, 2),
    (2, 'sample', 230.25, '2024-03-01 00:00:00', 1, 3),
    (3, 'sample', 231, '2024-03-01 00:00:00', 1, 4);
SELECT setval(pg_get_serial_sequence('tension_unit', 'id'), (SELECT max(id) FROM tension_unit));

INSERT INTO energy_unit (id, name, value, "timestamp", measuring_point_id, an_index_id) VALUES
    (1, 'sample', 3.0625, '2024-03-01 00:15:00', 1, 5),
    (2, 'sample', 0.625, '2024-03-01 00:15:00', 2, 5);
SELECT setval(pg_get_serial_sequence('energy_unit', 'id'), (SELECT max(id) FROM energy_unit));

INSERT INTO charge_template (id, name, charge_max) VALUES
    (1, 'Office weekday', 45000);
SELECT setval(pg_get_serial_sequence('charge_template', 'id'), (SELECT max(id) FROM charge_template));

INSERT INTO charge_template_charge_unit (charge_template_id, charge_unit_id) VALUES
    (1, 9), (1, 10), (1, 11);

INSERT INTO event (id, title, content, submited_timestamp, happening_timestamp, status_id) VALUES
    (1, 'Sample import of the main board', '', '2024-03-01 00:20:00', '2024-03-01 00:20:00', 7);
SELECT setval(pg_get_serial_sequence('event', 'id'), (SELECT max(id) FROM event));

INSERT INTO event_entity (event_id, entity_id, entity_class) VALUES
    (1, 1, 'measuring_point');
