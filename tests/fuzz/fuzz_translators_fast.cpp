// The printer languages at speed: the inputs of fuzz_translators (every settings field over
// its whole range, small images) through one translator each, chosen by the first byte,
// looking only for crashes and undefined behaviour; the decoding lives in fuzz_translators.
#include "fuzzapplication.h"
#include "fuzzinput.h"
#include "translatorcase.h"
#include "sbpl_translator.h"
#include "translatorlist.h"

#include <cstddef>
#include <cstdint>

using namespace translators;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const QList<AbstractTranslator *> &list = allTranslators();
    const AbstractTranslator *translator = list.at(in.byte() % list.size());
    TranslatorCase c = TranslatorCase::read(in, 64, 16);
    // SBPL's canvas is the label's size: a huge label on both sides is megabytes of blank
    // graphic per input, which fuzz_translators covers. Here one side keeps its full range.
    if (dynamic_cast<const SBPL_Translator *>(translator)) {
        int &small = c.settings.reserved ? c.settings.widthMm : c.settings.heightMm; // reserved: read by nobody
        small %= 17;
    }
    // A translator never fails: whatever the settings, a stream comes back.
    if (translator->translate(c.label, c.settings).isEmpty())
        __builtin_trap();
    return 0;
}
