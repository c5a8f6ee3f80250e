-- Every table of the service, created in the first schema of the search path.

-- Category trees: a row without parent is a category, the rows below it its items.
CREATE TABLE enumerate (
    id serial PRIMARY KEY,
    name text,
    enumerate_id bigint
);

-- Companies with their tax number ("rut", empty or 10 characters with '-' as the 9th) and
-- billing city (an enumerate row).
CREATE TABLE company (
    id serial PRIMARY KEY,
    name text,
    main_email text,
    main_phone text,
    rut text,
    billing_chapter text,
    billing_address text,
    billing_city_id bigint
);

-- The columns of a company without the billing city: a distribution company registers only
-- its rates.
CREATE TABLE distribution_company (
    id serial PRIMARY KEY,
    name text,
    main_email text,
    main_phone text,
    rut text,
    billing_chapter text,
    billing_address text
);

-- Numeric columns accept NULL: an insert writes 0 as NULL.
CREATE TABLE branch (
    id serial PRIMARY KEY,
    name text,
    discount_factor real,
    company_id bigint
);

CREATE TABLE consumption_sector (
    id serial PRIMARY KEY,
    name text,
    branch_id bigint
);

-- City and electricity type are enumerate rows.
CREATE TABLE electricity_rate (
    id serial PRIMARY KEY,
    energy_rate real,
    main_transmission_rate real,
    public_service_rate real,
    validity_start_date date,
    validity_end_date date,
    city_id bigint,
    electricity_type_id bigint,
    distribution_company_id bigint
);

-- Billing.

-- Dated UF values; customer invoices divide their price per kilowatt-hour by one.
CREATE TABLE uf (
    id serial PRIMARY KEY,
    name text,
    a_date date,
    value double precision
);

-- Plain invoices. Their key sequence also numbers the electricity invoices, so that the key
-- of a new electricity invoice is read back from "invoice".
CREATE TABLE invoice (
    id serial PRIMARY KEY,
    a_date date,
    amount bigint
);

CREATE TABLE electricity_invoice (
    id bigint PRIMARY KEY DEFAULT nextval('invoice_id_seq'),
    a_date date,
    amount bigint,
    electricity_amount bigint,
    consumption_sector_id bigint,
    electricity_rate_id bigint
);

-- The energy a branch consumed in a billing period, priced by a UF value and a rate.
CREATE TABLE customer_invoice (
    id serial PRIMARY KEY,
    name text,
    a_date date,
    consumption_amount double precision,
    uf_id bigint,
    electricity_rate_id bigint,
    branch_id bigint
);

-- Metering: measuring points, their readings and charge templates.

-- The type is an enumerate row.
CREATE TABLE measuring_point (
    id serial PRIMARY KEY,
    name text,
    comment text,
    consumption_sector_id bigint,
    a_type_id bigint
);

-- Readings, one table per kind, many per measuring point. "an_index" mirrors the phase key
-- (0 for none): the joins that read readings select it with the other exported columns. The
-- unique key lets an import skip a reading already stored (INSERT ... ON CONFLICT DO NOTHING).
CREATE TABLE energy_unit (
    id bigserial PRIMARY KEY,
    name text,
    value double precision,
    "timestamp" timestamp,
    measuring_point_id bigint,
    an_index_id bigint,
    an_index bigint GENERATED ALWAYS AS (COALESCE(an_index_id, 0)) STORED,
    UNIQUE (measuring_point_id, an_index_id, "timestamp")
);

CREATE TABLE current_unit (
    id bigserial PRIMARY KEY,
    name text,
    value real,
    "timestamp" timestamp,
    measuring_point_id bigint,
    an_index_id bigint,
    an_index bigint GENERATED ALWAYS AS (COALESCE(an_index_id, 0)) STORED,
    UNIQUE (measuring_point_id, an_index_id, "timestamp")
);

CREATE TABLE tension_unit (
    id bigserial PRIMARY KEY,
    name text,
    value real,
    "timestamp" timestamp,
    measuring_point_id bigint,
    an_index_id bigint,
    an_index bigint GENERATED ALWAYS AS (COALESCE(an_index_id, 0)) STORED,
    UNIQUE (measuring_point_id, an_index_id, "timestamp")
);

-- Whole watts.
CREATE TABLE charge_unit (
    id bigserial PRIMARY KEY,
    name text,
    value bigint,
    "timestamp" timestamp,
    measuring_point_id bigint,
    an_index_id bigint,
    an_index bigint GENERATED ALWAYS AS (COALESCE(an_index_id, 0)) STORED,
    UNIQUE (measuring_point_id, an_index_id, "timestamp")
);

-- The largest charge in whole watts.
CREATE TABLE charge_template (
    id serial PRIMARY KEY,
    name text,
    charge_max bigint
);

-- One row per charge reading of a template, written once.
CREATE TABLE charge_template_charge_unit (
    charge_template_id bigint,
    charge_unit_id bigint,
    PRIMARY KEY (charge_template_id, charge_unit_id)
);

-- Events: the status is an enumerate row; each linked record is a row of "event_entity",
-- named by its lower-case class name and key, written once.
CREATE TABLE event (
    id serial PRIMARY KEY,
    title text,
    content text,
    submited_timestamp timestamp,
    happening_timestamp timestamp,
    status_id bigint
);

CREATE TABLE event_entity (
    event_id bigint,
    entity_id bigint,
    entity_class text,
    PRIMARY KEY (event_id, entity_id, entity_class)
);
