// Builds against the installed SDK only: includes, links and runs.
#include <corvane/variant.h>

#include <iostream>

int main()
{
    corvane::Variant conditions = corvane::Variant::array({{1, 2}});
    conditions[1] = "12";
    conditions[2] = true;
    if (conditions[1].toInteger() != 12 || conditions[2].toInteger() != -1)
        return 1;
    std::cout << conditions << '\n';
    return 0;
}
