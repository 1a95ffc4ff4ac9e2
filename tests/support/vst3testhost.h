// Everything a test needs to act as a VST 3 host.
#pragma once

#include "componenthandler.h"
#include "eventlist.h"
#include "hostcontext.h"
#include "moduleloader.h"
#include "parameterchanges.h"
#include "processbuffers.h"
