// One builder per block form; catalogue.cpp puts them in order.
#pragma once

#include "catalogue/catalogue.h"

namespace orv::catalogue::blocks {

Form block02();
Form block03();
Form block04();
Form block05();
Form block06();
Form block07();
Form block08();
Form block09Unit();
Form block09Inter();
Form block10();
Form block11();
Form block12();
Form block13();
Form block14();
Form block15();
Form block16();
Form block17();
Form block18();
Form block19();
Form block20();
Form block21();
Form block22();
Form block23();
Form block24();
Form blockObs();

} // namespace orv::catalogue::blocks
