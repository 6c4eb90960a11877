#pragma once

#include "cseval/cseval_complex.hpp"
