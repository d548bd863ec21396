/*
 * Fuzz targets that each feed arbitrary bytes to one reader of outside input and throw the result
 * away, with a name table that targets() and findTarget() expose. Several targets use the first
 * byte to choose flags and pass the rest on as the real input. The config target writes its input
 * to a file for each process, so the option reader finds it through the command line. The script
 * target keeps one session for every call and filters the script's lines before running them.
 */
#include "fuzz/Targets.h"

#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Options.h"
#include "app/Session.h"
#include "assets/Catalogue.h"
#include "platform/Picture.h"
#include "service/Record.h"
#include "soap/Address.h"
#include "soap/DescriptionLoader.h"
#include "soap/Envelope.h"
#include "soap/Wsdl.h"
#include "soap/Xml.h"
#include "text/GlyphMap.h"
#include "text/NPI.h"
#include "text/Utf.h"

namespace tandemlark::fuzz {

namespace {

// Requests are built for each parsed operation with a flat and a nested argument list. The input
// is then parsed again as plain XML and its references are resolved, and this runs even when
// parseWsdl rejects the input.
void wsdl(std::string_view input) {
    auto parsed = soap::parseWsdl(input);
    if (auto* d = std::get_if<soap::ServiceDescription>(&parsed)) {
        const soap::Argument nested =
            soap::Argument::Fields{{"a", soap::Argument::List{1, "x"}}, {"b", 2}};
        for (const auto& op : d->operations) {
            (void)d->find(op.name);
            (void)soap::buildRequest(*d, op, {std::string("x"), 1.5});
            (void)soap::buildRequest(*d, op, {soap::Argument::List{"x", 2, nested}, nested});
        }
    }
    // The documents it would import, read against an address of its own.
    pugi::xml_document doc;
    std::string error;
    // Input that is not well-formed XML stops here, so referencesOf only ever sees a parsed
    // document.
    if (!soap::xml::parse(doc, input, error)) return;
    for (const auto& reference : soap::referencesOf(doc)) {
        // Only references that resolve against the fixed base address reach originOf.
        if (auto url = soap::resolveAddress("http://h:8/a/b.asmx?wsdl", reference.location))
            (void)soap::originOf(*url);
    }
}

// The first byte picks the status and what the operation expects.
void answer(std::string_view input) {
    // Empty input has no selector byte, so nothing is decoded.
    if (input.empty()) return;
    // E.g. 0x13 = 19 gives result kind 19 % 9 = 1 and wrapped (bit 0x10 set). It gives hasResult
    // true (bit 0x20 clear) and status 200 (bit 0x40 clear).
    const unsigned char pick = static_cast<unsigned char>(input[0]);
    soap::OperationInfo op;
    op.name = "GetNews";
    op.resultKind = static_cast<soap::ValueKind>(pick % 9);
    op.resultWrapped = (pick & 0x10) != 0;
    op.hasResult = (pick & 0x20) == 0;
    net::Response r;
    r.status = (pick & 0x40) ? 500 : 200;
    // Everything after the selector byte is the response body.
    r.body = std::string(input.substr(1));
    (void)soap::decodeResponse(op, r);
}

void recordSplit(std::string_view input) {
    for (const auto& field : service::splitRecord(input)) (void)service::toNumber(field);
}

void npi(std::string_view input) {
    if (input.empty()) return;
    const unsigned char pick = static_cast<unsigned char>(input[0]);
    NPI converter({}, [] { return 0.5; });
    // The low six bits give MaxLineChar (0 to 63) and the top two bits give the two flags. E.g.
    // 0xC5 = 197 gives 5 with both flags true.
    converter.MaxLineChar = pick % 64;
    (void)converter.ConvertToNPI2Utf8(input.substr(1), (pick & 0x40) != 0, (pick & 0x80) != 0);
}

void utf8(std::string_view input) {
    std::string error;
    // The strict conversion round-trips only when it succeeds. The lossy one runs on every input.
    if (auto wide = text::utf8ToUtf16(input, &error)) (void)text::utf16ToUtf8(*wide);
    (void)text::utf16ToUtf8(text::utf8ToUtf16Lossy(input));
    for (std::size_t at = 0; at < input.size();) {
        const auto step = text::decodeUtf8At(input, at);
        // A step of length 0 counts as 1, so the walk always moves forward and ends even on bytes
        // that decodeUtf8At cannot decode.
        at += step.length > 0 ? step.length : 1;
    }
}

void glyphMap(std::string_view input) {
    std::string error;
    if (auto map = GlyphMap::parse(input, &error))
        (void)map->toUnicodeUtf8(text::utf8ToUtf16Lossy(input));
}

void catalogue(std::string_view input) {
    assets::Catalogue cat;
    std::string error;
    // validate only runs on a catalogue that parsed.
    if (cat.parse(input, "fuzz.sym", error)) (void)cat.validate("", error);
}

// A config file read through the command line, as the client reads it.
void config(std::string_view input) {
    // The path is built once per process from its pid, so parallel fuzzer processes do not share
    // one file. Each call truncates and rewrites it.
    static const std::string path =
        "/tmp/sorvan-fuzz-config-" + std::to_string(::getpid()) + ".conf";
    {
        // The inner scope closes the stream, which flushes the bytes before parseOptions reads the
        // file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    (void)app::parseOptions({"sorvan", "--config", path});
}

// A script for a scripted session. Lines that write files are left out: the
// fuzzer must not write where its input says.
void script(std::string_view input) {
    // Built once and reused, so state left by one script carries into the next input.
    static std::unique_ptr<app::Session> session = [] {
        app::Options options;
        options.manualClock = true;
        options.headless = true;
        options.settings.host = "127.0.0.1:9";
        return std::make_unique<app::Session>(options);
    }();
    std::string kept;
    std::istringstream lines{std::string(input)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string command, argument;
        words >> command >> argument;
        // E.g. a bare "dump" line is kept, while "dump out.txt" or any "screenshot" line is
        // dropped.
        const bool writes = command == "screenshot" ||
                            ((command == "dump" || command == "state") && !argument.empty());
        if (!writes) kept += line + "\n";
    }
    std::istringstream in(kept);
    std::ostringstream out, err;
    (void)session->runScript(in, out, err);
}

// Both decodePicture calls share one budget, and the second passes the 64 by 64 arguments.
void picture(std::string_view input) {
    platform::PictureBudget budget;
    (void)platform::decodePicture(budget, input);
    (void)platform::decodePicture(budget, input, 64, 64);
    (void)platform::decodeSvg(input, 32, 32);
}

// findTarget returns the first entry whose name matches, so a duplicate name would hide the later
// entry.
const NamedTarget kTargets[] = {
    {"wsdl", wsdl},     {"answer", answer},     {"record", recordSplit},  {"npi", npi},
    {"utf8", utf8},     {"glyphmap", glyphMap}, {"catalogue", catalogue}, {"config", config},
    {"script", script}, {"picture", picture},
};

}  // namespace

// count receives the table length. The returned array has static storage and lives for the whole
// program.
const NamedTarget* targets(std::size_t& count) {
    count = std::size(kTargets);
    return kTargets;
}

// Exact-name linear search. An unknown name yields nullptr, which LLVMFuzzerTestOneInput answers
// with abort.
Target findTarget(std::string_view name) {
    for (const auto& t : kTargets)
        if (name == t.name) return t.run;
    return nullptr;
}

}  // namespace tandemlark::fuzz
