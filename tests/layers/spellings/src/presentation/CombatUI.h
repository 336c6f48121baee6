// A screen's header, for the include check's fixture.
#pragma once
