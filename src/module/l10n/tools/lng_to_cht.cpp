// Writes the traditional-Chinese language file of a simplified-Chinese one: every
// character through the translator library, the same conversion the forms get at run
// time. ASCII (the markup, names, paths) passes unchanged.
//
//     lng_to_cht CHS/TfrmBaseGene.Lng CHT/TfrmBaseGene.Lng
#include "module/l10n/translator.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: lng_to_cht SOURCE.Lng TARGET.Lng\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) {
            std::cerr << "lng_to_cht: cannot read " << argv[1] << "\n";
            return 1;
        }
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The generated file says what it is in: a source in another encoding would come
        // out with an encoding declaration that no longer fits.
        if (text.find("encoding=") != std::string::npos && text.find("encoding=\"UTF-8\"") == std::string::npos
            && text.find("encoding='UTF-8'") == std::string::npos) {
            std::cerr << "lng_to_cht: " << argv[1] << " is not declared UTF-8\n";
            return 1;
        }
        const corvane::module::TTranslator translator;
        const std::string converted = translator.GBtoBIG5(text);
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << converted;
        if (!out) {
            std::cerr << "lng_to_cht: cannot write " << argv[2] << "\n";
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "lng_to_cht: " << e.what() << "\n";
        return 1;
    }
}
