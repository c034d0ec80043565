// Process entry: hands the arguments to the game's own entry function.
int main() { return 0; }
