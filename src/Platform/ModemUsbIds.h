#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// What the modem's drivers present and what the program looks for: the USB identity of the modem in
// each of its modes and the names its serial ports appear under.
struct ModemUsbIds {
    struct StorageProduct {
        std::uint16_t productId;
        const char* driverClass;   // the storage-mode driver that claims it
    };

    std::uint16_t vendorId = 0x1ee7;
    std::uint16_t modemProductId = 0x0017;
    int modemInterface = 0;        // the PPP port
    int dataInterface = 2;         // the AT port
    std::vector<StorageProduct> storageProducts = {
        { 0x1001, "TarvikMassStorageDriverType05" },
        { 0x1002, "TarvikMassStorageDriver64" },
        { 0x1003, "TarvikMassStorageDriver32" },
    };

    static constexpr const char* kModemPrefix = "cu.TarvikVoziriConnector";
    static constexpr const char* kDataPrefix = "cu.TarvikDeviceInterface";

    // The driver class of a storage-mode product of this vendor; empty when none claims it.
    QString driverClassOf(std::uint16_t vendor, std::uint16_t product) const
    {
        if (vendor != vendorId)
            return {};
        for (const StorageProduct& p : storageProducts)
            if (p.productId == product)
                return QString::fromLatin1(p.driverClass);
        return {};
    }
};
