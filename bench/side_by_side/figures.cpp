// Every figure of the runner, in the order they are printed.
void RegisterPictureFigures();

void RegisterFigures() { RegisterPictureFigures(); }
