// The program entry; the run loop lands with the engine core.
int main() { return 0; }
