// The command-line front of the game lives here.
void AppPlaceholder() {}
