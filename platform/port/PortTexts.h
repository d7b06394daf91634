#pragma once

#include "platform/port/choice/ChoiceTexts.h"
