// MAPCONV: the keyboard-map converter.
int main() { return 0; }
