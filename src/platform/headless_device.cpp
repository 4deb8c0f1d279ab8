#include "platform/headless_device.h"
