// A shared library that loads but registers nothing.
extern "C" int some_other_entry() {
    return 7;
}
