#include "host/ui.h"

const UserInterface* Ui = nullptr;
