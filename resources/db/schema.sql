-- The station database. Numbers live in REAL columns that refuse anything the
-- engine cannot read as a number, so a mistyped box never lands as text.

-- Station settings: one row, read at start-up and written back at close.
CREATE TABLE sys (
    title  TEXT,                                          -- station title
    a3     INTEGER DEFAULT 0 CHECK (a3 IS NULL OR a3 IN (0, 1)),  -- page size: 1 A3, 0 A4
    dw     INTEGER DEFAULT 1 CHECK (dw IS NULL OR dw IN (0, 1)),  -- print shading
    taiwei TEXT DEFAULT '1',                              -- instrument address
    io     TEXT DEFAULT '1',                              -- COM port number
    band   TEXT DEFAULT '9600',                           -- baud rate
    b1     INTEGER DEFAULT 0                              -- 0 three phase, 1 one phase
);

-- Generator records, one row per generator number.
CREATE TABLE fdj (
    xinghao         TEXT,
    bianhao         TEXT NOT NULL UNIQUE,
    ed_v            REAL CHECK (ed_v IS NULL OR typeof(ed_v) IN ('real', 'integer')),
    ed_f            REAL CHECK (ed_f IS NULL OR typeof(ed_f) IN ('real', 'integer')),
    pt              REAL CHECK (pt IS NULL OR typeof(pt) IN ('real', 'integer')),
    ct              REAL CHECK (ct IS NULL OR typeof(ct) IN ('real', 'integer')),
    yuandongji      TEXT,
    tiaosuqi        TEXT,
    fadianji        TEXT,
    licifangshi     TEXT,
    pf              REAL CHECK (pf IS NULL OR typeof(pf) IN ('real', 'integer')),
    f2              REAL CHECK (f2 IS NULL OR typeof(f2) IN ('real', 'integer')),
    gwendu          TEXT,
    shidu           TEXT,
    daqiyali        TEXT,
    celiangrenyuan  TEXT,
    jiandingrenyuan TEXT,
    riqi            TEXT      -- phase flag: 'True' three phase, 'False' one phase
);

-- Users; pass holds a libsodium password hash, never the password itself.
CREATE TABLE user (
    name  TEXT,
    pass  TEXT,
    level INTEGER DEFAULT 0   -- above 0: administrator
);

-- Designed report templates, listed in the order of id.
CREATE TABLE menu (
    id   INTEGER PRIMARY KEY,
    name TEXT,
    vts  TEXT                 -- the template file: relative to the program folder when inside it
);

-- Tables added after the first release are made IF NOT EXISTS: the program runs the
-- statements of this kind at every opening, so an older database gets them too.

-- Files a save is replacing, by path relative to the program folder, until the save has
-- committed and tidied up: a start after a kill or a power cut puts back what did not
-- commit and clears what a committed save left.
CREATE TABLE IF NOT EXISTS file_journal (
    path      TEXT PRIMARY KEY,
    had       INTEGER NOT NULL CHECK (had IN (0, 1)),           -- a file was there before
    committed INTEGER NOT NULL DEFAULT 0 CHECK (committed IN (0, 1))
);

PRAGMA user_version = 1;
