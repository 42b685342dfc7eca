// Placeholder program body.
void RunDemo() {}
