// The playlist file reader on arbitrary bytes: it must never read outside its input, crash
// or hang. Whatever rows it reads must survive being written and read again unchanged.
#include "playlist/ListFileCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ListFileRead read =
        DecodeListFile(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (read.rows && !read.rows->empty()) {
        const ListFileRead again = DecodeListFile(EncodeListFile(ListFileLook{}, *read.rows));
        if (!again.ok() || !again.rows || *again.rows != *read.rows) {
            __builtin_trap();
        }
    }
    return 0;
}
