#include "dialogmanager.h"
