#include "picturehelper/Metafile.h"

#include "common/AppError.h"

#include <QtEndian>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

namespace {

QString damaged() {
    return QStringLiteral("文件已损坏或不是有效的图元文件");
}

quint32 u32(const QByteArray& d, qsizetype at) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(d.constData()) + at);
}

// Frees what libwmf allocated (its output buffer included) on every path out.
struct WmfApi {
    wmfAPI* api = nullptr;
    ~WmfApi() {
        if (api)
            wmf_api_destroy(api);
    }
};

} // namespace

QByteArray Metafile::wmfToSvg(const QByteArray& data) {
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    // Errors come back as codes and are shown to the user; nothing goes to the terminal.
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    WmfApi w;
    if (wmf_api_create(&w.api, flags, &options) != wmf_E_None) {
        throw AppError(QStringLiteral("无法启动图元文件转换"));
    }
    // libwmf reads the buffer without changing it; the copy keeps the const promise anyway.
    QByteArray bytes = data;
    wmfD_Rect bbox{};
    if (wmf_mem_open(w.api, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()) != wmf_E_None ||
        wmf_scan(w.api, 0, &bbox) != wmf_E_None) {
        throw AppError(damaged());
    }
    wmf_svg_t* svg = WMF_SVG_GetData(w.api);
    svg->bbox = bbox;
    svg->flags |= WMF_SVG_INLINE_IMAGES;
    unsigned int width = 0, height = 0;
    wmf_display_size(w.api, &width, &height, 96, 96);
    svg->width = width;
    svg->height = height;
    svg->out = wmf_stream_create(w.api, nullptr); // to memory
    if (!svg->out || wmf_play(w.api, 0, &bbox) != wmf_E_None) {
        throw AppError(damaged());
    }
    char* buf = nullptr;
    unsigned long len = 0;
    wmf_stream_destroy(w.api, svg->out, &buf, &len);
    svg->out = nullptr;
    if (!buf || len == 0) {
        throw AppError(damaged());
    }
    return QByteArray(buf, qsizetype(len)); // buf belongs to libwmf and goes with the API
}

bool Metafile::emfStructureValid(const QByteArray& data) {
    constexpr quint32 headerType = 1, eofType = 14, signature = 0x464D4520; // " EMF"
    if (data.size() < 88 || u32(data, 0) != headerType || u32(data, 40) != signature)
        return false;
    qsizetype at = 0;
    while (at + 8 <= data.size()) {
        const quint32 type = u32(data, at), size = u32(data, at + 4);
        if (size < 8 || size % 4 != 0 || size > quint64(data.size() - at))
            return false;
        if (type == eofType)
            return true;
        at += size;
    }
    return false; // no end record
}

QByteArray Metafile::emfToSvg(const QByteArray& data) {
    if (!emfStructureValid(data)) {
        throw AppError(damaged());
    }
    QByteArray bytes = data;
    char emptyNamespace[] = "";
    generatorOptions options{};
    options.nameSpace = emptyNamespace;
    options.svgDelimiter = true;
    options.emfplus = true;
    char* out = nullptr;
    size_t len = 0;
    const int ok = emf2svg(bytes.data(), size_t(bytes.size()), &out, &len, &options);
    QByteArray svg;
    if (out) {
        svg = QByteArray(out, qsizetype(len));
        free(out); // allocated by the converter with malloc
    }
    if (!ok || svg.isEmpty()) {
        throw AppError(damaged());
    }
    return svg;
}
