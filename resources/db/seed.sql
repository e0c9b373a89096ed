-- A fresh station: A4 pages with shading, instrument address 1 on COM1 at 9600 baud,
-- three phase. No users: the built-in account logs in until users are added.
INSERT INTO sys (title, a3, dw, taiwei, io, band, b1)
VALUES ('5172F1', 0, 1, '1', '1', '9600', 0);
