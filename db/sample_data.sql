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

-- Billing: UF values, a second branch priced with the configured fixed UF value
-- ("s-teluvia-branch-pk" of the sample configuration), twelve months of customer invoices of
-- the first branch and the invoice of January 2025 whose print data shows them all
-- (POST /customer_invoice {"action":{"feature":"pdf_data","arg1":"13"}}), and electricity
-- invoices of its consumption sector.
INSERT INTO branch (id, name, discount_factor, company_id) VALUES
    (2, 'Quilicura', 0.1, 1);
SELECT setval(pg_get_serial_sequence('branch', 'id'), (SELECT max(id) FROM branch));

INSERT INTO uf (id, name, a_date, value) VALUES
    (1, 'UF 2024-03', '2024-03-31', 36789.5),
    (2, 'UF 2024-06', '2024-06-30', 37125.25),
    (3, 'UF 2024-09', '2024-09-30', 37571.75),
    (4, 'UF 2024-12', '2024-12-31', 38416.5);
SELECT setval(pg_get_serial_sequence('uf', 'id'), (SELECT max(id) FROM uf));

INSERT INTO customer_invoice (id, name, a_date, consumption_amount, uf_id, electricity_rate_id, branch_id) VALUES
    (1, 'Las Condes 2024-01', '2024-01-31', 1520.5, 1, 1, 1),
    (2, 'Las Condes 2024-02', '2024-02-29', 1480.25, 1, 1, 1),
    (3, 'Las Condes 2024-03', '2024-03-31', 1610, 1, 1, 1),
    (4, 'Las Condes 2024-04', '2024-04-30', 1555.75, 2, 1, 1),
    (5, 'Las Condes 2024-05', '2024-05-31', 1702.5, 2, 1, 1),
    (6, 'Las Condes 2024-06', '2024-06-30', 1820, 2, 1, 1),
    (7, 'Las Condes 2024-07', '2024-07-31', 1905.25, 3, 1, 1),
    (8, 'Las Condes 2024-08', '2024-08-31', 1874.5, 3, 1, 1),
    (9, 'Las Condes 2024-09', '2024-09-30', 1690.75, 3, 1, 1),
    (10, 'Las Condes 2024-10', '2024-10-31', 1588, 4, 1, 1),
    (11, 'Las Condes 2024-11', '2024-11-30', 1499.5, 4, 1, 1),
    (12, 'Las Condes 2024-12', '2024-12-31', 1533.25, 4, 1, 1),
    (13, 'Las Condes 2025-01', '2025-01-31', 1612.5, 4, 1, 1),
    (14, 'Quilicura 2025-01', '2025-01-31', 842.5, 4, 1, 2);
SELECT setval(pg_get_serial_sequence('customer_invoice', 'id'), (SELECT max(id) FROM customer_invoice));

INSERT INTO invoice (id, a_date, amount) VALUES
    (1, '2024-12-31', 125000);
INSERT INTO electricity_invoice (id, a_date, amount, electricity_amount, consumption_sector_id, electricity_rate_id) VALUES
    (2, '2024-12-31', 180450, 1533, 1, 1),
    (3, '2025-01-31', 189720, 1612, 1, 1);
SELECT setval(pg_get_serial_sequence('invoice', 'id'),
              GREATEST((SELECT max(id) FROM invoice), (SELECT max(id) FROM electricity_invoice)));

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
