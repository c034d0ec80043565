// Every figure of the runner, in the order they are printed.
void RegisterPictureFigures();
void RegisterFrameFigures();
void RegisterChoiceFigures();
void RegisterEffectFigures();
void RegisterBacklogFigures();
void RegisterExtrasFigures();

void RegisterFigures() {
  RegisterPictureFigures();
  RegisterFrameFigures();
  RegisterChoiceFigures();
  RegisterEffectFigures();
  RegisterBacklogFigures();
  RegisterExtrasFigures();
}
