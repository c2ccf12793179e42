// Placeholder entry until the POSIX host lands.
int main() { return 0; }
