#include "cseval/cseval_instances.hpp"
