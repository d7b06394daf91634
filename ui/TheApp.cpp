#include "ui/JogApp.h"

// The one application object, constructed before the program starts.
CJogApp theApp;
