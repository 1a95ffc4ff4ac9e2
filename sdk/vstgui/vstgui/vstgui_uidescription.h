#pragma once
#include "uidescription/delegationcontroller.h"
#include "uidescription/icontroller.h"
#include "uidescription/iuidescription.h"
#include "uidescription/uiattributes.h"
#include "uidescription/uidescription.h"
#include "uidescription/uiviewfactory.h"
