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
