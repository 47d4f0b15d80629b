// Every reader of the master server's bytes over arbitrary input: none reads past the packet, and a table
// that reads back is written and read again to the same shape.
#include "Platform/Network/MasterServerMessages.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace netkit;
    uint32_t identifier = 0;
    ReadRowIdentifier(data, size, identifier);
    NetAddress a, b;
    ReadRedirect(data, size, a, b);
    std::string text;
    if (ReadTextMessage(data, size, text) && text.size() + 5 > size)
        std::abort();
    Table table;
    if (ReadTable(data, size, table))
    {
        std::vector<uint8_t> written;
        WriteTable(table, written);
        Table again;
        if (!ReadTable(written.data(), written.size(), again) || again.rows.size() != table.rows.size())
            std::abort();
        for (const TableRow& row : table.rows)
            for (const TableCell& cell : row.cells)
            {
                std::vector<std::string> addresses;
                ReadAddressSlots(cell.data, addresses);
                for (const std::string& address : addresses)
                    if (address.size() > kAddressSlotSize)
                        std::abort();
            }
    }
    return 0;
}
