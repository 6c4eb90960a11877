#pragma once

#include "cseval/cseval.hpp"
