// Built against the installed SDK: a variant array written as text.
#include <corvane/variant_codec.h>

#include <iostream>

int main()
{
    std::cout << corvane::variantToJson(corvane::Variant::arrayOf({corvane::Variant(1), corvane::Variant("二")})) << "\n";
}
