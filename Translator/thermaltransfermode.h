#ifndef THERMALTRANSFERMODE_H
#define THERMALTRANSFERMODE_H

// The driver's UseThermalTransferPrinting setting, as carried in PrintSettings::thermalTransfer.
enum class ThermalTransferMode {
    Yes = 0,     // thermal transfer (ribbon)
    No = 1,      // direct thermal
    Default = 2  // leave the printer's own setting where the language allows it
};

#endif
