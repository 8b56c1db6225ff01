-- Demonstration data of the embedded database: the tables, keys and rows that the
-- test console's battery and default test read (packages kk, ww, yy, zz and vv).
-- Names are folded to lower case by the database (DATABASE_TO_LOWER).

-- Companies and users of the ERP (kk package).
CREATE TABLE kkorg610 (
    comp       INTEGER     NOT NULL,
    cnam       VARCHAR(40) NOT NULL,
    ccur       VARCHAR(3),
    clan       VARCHAR(3),
    pacc       VARCHAR(16),
    company_nr INTEGER     NOT NULL,
    PRIMARY KEY (company_nr, comp)
);
INSERT INTO kkorg610 VALUES
    (100, 'Demo Company Europe', 'EUR', 'en', 'B61O', 0),
    (200, 'Demo Company America', 'USD', 'en', 'B61O', 0),
    (300, 'Demo Company Asia', 'JPY', 'ja', 'B61C', 0),
    (400, 'Demo Company Africa', 'ZAR', 'en', 'B61C', 0),
    (460, 'Other Group Company', 'EUR', 'nl', 'B61O', 460);

CREATE TABLE kkorg620 (
    "user"     VARCHAR(16) NOT NULL,
    utyp       INTEGER     NOT NULL,
    uico       INTEGER     NOT NULL,
    comp       INTEGER,
    name       VARCHAR(40),
    company_nr INTEGER     NOT NULL,
    PRIMARY KEY (company_nr, "user")
);
INSERT INTO kkorg620 VALUES
    ('demo', 1, 2, 100, 'Demonstration user', 0),
    ('default', 2, 1, 100, 'Default settings', 0),
    ('admin', 3, 1, 200, 'Administrator', 0),
    ('demo', 1, 1, 460, 'Demonstration user', 460);

-- Streets, houses and countries (ww package); wwplm320 refers to wwplm310.
CREATE TABLE wwplm310 (
    company_nr INTEGER     NOT NULL,
    strc       INTEGER     NOT NULL,
    stre       VARCHAR(30) NOT NULL,
    numb       INTEGER,
    city       VARCHAR(30),
    PRIMARY KEY (company_nr, strc)
);
INSERT INTO wwplm310 VALUES
    (0, 1, '2', 10, 'Amsterdam'),
    (0, 3, '4', 12, 'Rotterdam'),
    (0, 5, '6', 5, 'Utrecht'),
    (0, 7, '4', 5, 'Den Haag'),
    (0, 9, 'Main Street', 1, NULL),
    (460, 3, '4', 5, 'Antwerpen');

CREATE TABLE wwplm320 (
    company_nr INTEGER     NOT NULL,
    strc       INTEGER     NOT NULL,
    hous       INTEGER     NOT NULL,
    seqn       INTEGER     NOT NULL,
    bdat       DATE,
    ownr       VARCHAR(30),
    PRIMARY KEY (company_nr, strc, hous, seqn),
    CONSTRAINT wwplm320_street FOREIGN KEY (company_nr, strc) REFERENCES wwplm310 (company_nr, strc)
);
INSERT INTO wwplm320 VALUES
    (0, 1, 10, 1, DATE '1965-04-12', 'J. Jansen'),
    (0, 1, 12, 1, DATE '1982-11-30', 'P. de Vries'),
    (0, 3, 2, 1, DATE '1958-01-01', NULL),
    (0, 3, 2, 2, DATE '1999-07-15', 'K. Bakker'),
    (0, 5, 7, 1, NULL, 'M. Visser');

CREATE TABLE wwplm330 (
    company_nr INTEGER     NOT NULL,
    ccty       VARCHAR(3)  NOT NULL,
    dsca       VARCHAR(30) NOT NULL,
    PRIMARY KEY (company_nr, ccty)
);
INSERT INTO wwplm330 VALUES
    (0, 'NL', 'Netherlands'),
    (0, 'BE', 'Belgium'),
    (0, 'DE', 'Germany');

-- Sales orders (yy package).
CREATE TABLE yyord440 (
    orno       INTEGER NOT NULL,
    odat       DATE    NOT NULL,
    ddat       DATE    NOT NULL,
    prdt       DATE,
    cuno       VARCHAR(9),
    company_nr INTEGER NOT NULL,
    PRIMARY KEY (company_nr, orno)
);
INSERT INTO yyord440 VALUES
    (1001, DATE '2024-01-02', DATE '2024-01-09', DATE '2024-01-05', 'C00001', 0),
    (1002, DATE '2024-01-03', DATE '2024-01-03', DATE '2024-01-03', 'C00002', 0),
    (1003, DATE '2024-01-10', DATE '2024-02-10', NULL, 'C00001', 0),
    (1004, DATE '2024-02-01', DATE '2024-02-29', DATE '2024-02-20', 'C00003', 0),
    (1005, DATE '2024-02-15', DATE '2024-03-01', DATE '2024-02-25', 'C00002', 0),
    (1006, DATE '2024-03-01', DATE '2024-03-02', DATE '2024-03-01', 'C00004', 0),
    (1007, DATE '2024-03-05', DATE '2024-04-05', NULL, 'C00001', 0),
    (1008, DATE '2024-04-01', DATE '2024-04-08', DATE '2024-04-02', 'C00005', 0),
    (1009, DATE '2024-05-20', DATE '2024-05-21', DATE '2024-05-20', 'C00003', 0),
    (1010, DATE '2024-06-01', DATE '2024-07-01', NULL, 'C00002', 0),
    (1011, DATE '2024-06-11', DATE '2024-06-30', DATE '2024-06-12', 'C00004', 0),
    (1012, DATE '2024-07-01', DATE '2024-06-28', DATE '2024-06-27', 'C00005', 0);

-- Items with their texts, and reference data (zz package).
CREATE TABLE zzgds051 (
    item       VARCHAR(47) NOT NULL,
    dsca       VARCHAR(30),
    txta       INTEGER,
    company_nr INTEGER     NOT NULL,
    PRIMARY KEY (company_nr, item)
);
INSERT INTO zzgds051 VALUES
    ('         CLOTH', 'Cloth, cotton', 1, 0),
    ('         PAPER', 'Paper, A4', 2, 0),
    ('         GLUE', 'Glue', NULL, 0);

CREATE TABLE zzent171 (
    comp    INTEGER     NOT NULL,
    "desc"  VARCHAR(30) NOT NULL,
    rcd_utc TIMESTAMP   NOT NULL,
    PRIMARY KEY (comp)
);
INSERT INTO zzent171 VALUES
    (100, 'Europe', TIMESTAMP '2024-01-15 08:30:00'),
    (200, 'America', TIMESTAMP '2024-01-15 14:45:10'),
    (300, 'Asia', TIMESTAMP '2024-02-01 00:00:00'),
    (400, 'Africa', TIMESTAMP '2024-02-29 23:59:59.5'),
    (460, 'Benelux', TIMESTAMP '2024-03-10 12:00:00'),
    (500, 'Oceania', TIMESTAMP '2024-04-01 06:15:30'),
    (600, 'Middle East', TIMESTAMP '2024-05-05 17:05:00');

-- Account amounts (vv package).
CREATE TABLE vvacc112 (
    vamt DOUBLE NOT NULL,
    dcdt DATE   NOT NULL
);
INSERT INTO vvacc112 VALUES
    (1250.5, DATE '2024-01-31'),
    (-99.95, DATE '2024-02-29'),
    (0, DATE '2024-03-31'),
    (1000000.25, DATE '2024-04-30'),
    (42, DATE '2024-05-31');

-- Texts for text_content() and enumeration descriptions for enum_description().
CREATE TABLE qv_text (
    qv_number INTEGER       NOT NULL PRIMARY KEY,
    qv_body   VARCHAR(2000) NOT NULL
);
INSERT INTO qv_text VALUES
    (1, 'Cotton cloth, 150 cm wide, sold by the metre.'),
    (2, 'White paper, 80 g/m2, 500 sheets a pack.');

CREATE TABLE qv_enum (
    qv_column      VARCHAR(32) NOT NULL,
    qv_value       INTEGER     NOT NULL,
    qv_description VARCHAR(60) NOT NULL,
    PRIMARY KEY (qv_column, qv_value)
);
INSERT INTO qv_enum VALUES
    ('utyp', 1, 'Normal user'),
    ('utyp', 2, 'Template user'),
    ('utyp', 3, 'Super user'),
    ('uico', 1, 'Small icons'),
    ('uico', 2, 'Large icons');

-- Routines: each hands back its output values as one row.
CREATE ALIAS qv_adjust FOR "com.orvex.qv.dbc.odbc.DemoRoutines.adjust";
CREATE ALIAS qv_describe FOR "com.orvex.qv.dbc.odbc.DemoRoutines.describe";
CREATE ALIAS qv_repeat FOR "com.orvex.qv.dbc.odbc.DemoRoutines.repeat";
CREATE ALIAS qv_square FOR "com.orvex.qv.dbc.odbc.DemoRoutines.square";
CREATE ALIAS qv_answer FOR "com.orvex.qv.dbc.odbc.DemoRoutines.answer";
