// The program that owns the suites' precompiled header; it is never run.
int main() { return 0; }
