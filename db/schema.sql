-- Every table of the service, created in the first schema of the search path.

-- Category trees: a row without parent is a category, the rows below it its items.
CREATE TABLE enumerate (
    id serial PRIMARY KEY,
    name text,
    enumerate_id bigint
);
