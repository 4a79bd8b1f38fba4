// Tables written by Debian's pxlib, an independent writer of the Paradox
// format: the tests meet the engine with files no one here laid out.
#pragma once

extern "C" {
#include <paradox.h>
}

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace paradox_test {

struct PxField {
    std::string name;
    char type;
    int len; // bytes in the record; BCD: the digits after the point
};

// Writes `file` (a .DB) with `fields`, `records` rows filled by `fill`
// (record buffer, row number, doc, field offsets), in `codePage`, with
// blocks of `blockKb` KiB, the first `keys` fields as primary key (a .PX
// written by pxlib beside it) and a memo file when `blobFile` is given.
// `password` encrypts the table. Returns pxlib's first complaint, "" when
// none.
inline std::string writeWithPxlib(const std::string& file, const std::vector<PxField>& fields, int records,
                                  const std::function<void(char*, int, pxdoc_t*, const std::vector<int>&)>& fill,
                                  int codePage = 1252, int blockKb = 2, int keys = 0, const std::string& blobFile = {},
                                  const std::string& password = {})
{
    std::string error;
    auto onError = [](pxdoc_t*, int, const char* message, void* data) {
        auto* e = static_cast<std::string*>(data);
        if (e->empty())
            *e = message ? message : "?";
    };
    pxdoc_t* doc = PX_new3(onError, nullptr, nullptr, nullptr, &error);
    auto* pf = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * fields.size(), "fields"));
    std::vector<int> offsets;
    int at = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        pf[i].px_fname = static_cast<char*>(doc->malloc(doc, fields[i].name.size() + 1, "name"));
        std::strcpy(pf[i].px_fname, fields[i].name.c_str());
        pf[i].px_ftype = fields[i].type;
        // A BCD field takes 17 bytes; its `len` here is its decimals.
        pf[i].px_flen = fields[i].type == pxfBCD ? 17 : fields[i].len;
        pf[i].px_fdc = fields[i].type == pxfBCD ? fields[i].len : 0;
        offsets.push_back(at);
        at += fields[i].type == pxfBCD ? 17 : fields[i].len;
    }
    if (PX_create_file(doc, pf, static_cast<int>(fields.size()), file.c_str(),
                       keys > 0 ? pxfFileTypIndexDB : pxfFileTypNonIndexDB) != 0) {
        PX_delete(doc);
        return error.empty() ? "PX_create_file" : error;
    }
    if (keys > 0)
        PX_set_value(doc, "numprimkeys", keys);
    doc->px_head->px_maxtablesize = blockKb;
    doc->px_head->px_doscodepage = codePage;
    if (!password.empty())
        PX_set_parameter(doc, "password", password.c_str());
    if (!blobFile.empty())
        PX_set_blob_file(doc, blobFile.c_str());
    for (int r = 0; r < records; ++r) {
        std::vector<char> rec(static_cast<size_t>(at), 0);
        fill(rec.data(), r, doc, offsets);
        if (PX_put_record(doc, rec.data()) < 0 && error.empty())
            error = "PX_put_record";
    }
    if (keys > 0) {
        std::string px = file.substr(0, file.size() - 3) + ".PX";
        pxdoc_t* index = PX_new3(onError, nullptr, nullptr, nullptr, &error);
        auto* kf = static_cast<pxfield_t*>(index->malloc(index, sizeof(pxfield_t) * keys, "keys"));
        for (int k = 0; k < keys; ++k) {
            kf[k].px_fname = static_cast<char*>(index->malloc(index, fields[k].name.size() + 1, "name"));
            std::strcpy(kf[k].px_fname, fields[k].name.c_str());
            kf[k].px_ftype = fields[k].type;
            kf[k].px_flen = fields[k].len;
            kf[k].px_fdc = 0;
        }
        if (PX_create_file(index, kf, keys, px.c_str(), pxfFileTypPrimIndex) != 0 ||
            PX_write_primary_index(doc, index) != 0)
            if (error.empty())
                error = "PX_write_primary_index";
        PX_close(index);
        PX_delete(index);
    }
    PX_close(doc);
    PX_delete(doc);
    return error;
}

} // namespace paradox_test
