// Loads like the bridge library but offers something else.
extern "C" int ZegoBridgeSomethingElse() { return 1; }
