#include "data/Monster.h"

::data::LazyTable Monster::data{"Monster"};
