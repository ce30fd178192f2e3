/*
 * Tests write_icc_display_profile by writing profiles from fixed requests and reading the bytes
 * back: the header, the tag table's order, offsets, sizes and padding, and each tag's encoded
 * contents. LittleCMS then opens the same files to confirm its reading of the colorants,
 * adaptation matrix, curves and vcgt, and to run a colour transform, while iccdump, when
 * installed, must decode every variant cleanly. Each test hands a fresh CIccProfile to the writer
 * together with a request built by standard_request or variant_request. The last group checks that
 * refused or failed writes leave the target folder as it was and that an existing profile is
 * replaced whole.
 */
#include "icc/chromatic_adaptation.h"
#include "icc/icc_encoding.h"
#include "icc/icc_tag_vcgt.h"
#include "icc/write_icc_display_profile.h"
#include "shell/string_resource.h"
#include "tests/icc/icc_test_support.h"
#include "tests/icc/lcms_oracle.h"

#include <QDir>
#include <QHash>
#include <QtTest>

#include <limits>

namespace {

// One s15Fixed16Number step plus the single-precision rounding before it.
constexpr double kFixedStep = 1.0 / 65536 + 1e-7;

// Fifteen ASCII characters, so desc_size gives 12 + 16 + 8 + 32 + 3 + 67 = 138 bytes for the desc
// tag.
const QString kDescription = QStringLiteral("PX-55 4Y0123456");
// Fourteen characters, so the cprt text tag is 8 + 14 + 1 = 23 bytes, padded to 24 in the file.
const QString kCopyright = QStringLiteral("Copyright test");

// The tag type each signature is written with.
const QHash<QByteArray, QByteArray> kTypeOfTag = {
    {"desc", "desc"}, {"cprt", "text"}, {"rXYZ", "XYZ "}, {"gXYZ", "XYZ "}, {"bXYZ", "XYZ "},
    {"chad", "sf32"}, {"wtpt", "XYZ "}, {"lumi", "XYZ "}, {"rTRC", "curv"}, {"gTRC", "curv"},
    {"bTRC", "curv"}, {"vcgt", "vcgt"}, {"mmod", "mmod"},
};

// MsftCmm builds the same request as Standard; it differs only in header(), which passes false as
// the writer's last argument.
enum Variant { Standard, NoLuminance, NegativeLuminance, ModelId, Curves, MsftCmm };

// The sRGB primaries with a D65 white, gamma 2.2 and 120 cd/m²; the fixed date is what header()
// expects to find in bytes 24 to 35.
IccDisplayProfileRequest standard_request(const QString &path)
{
    IccDisplayProfileRequest request;
    request.file_path = path;
    request.description = kDescription;
    request.copyright = kCopyright;
    request.date_time = QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26));
    request.gamma = 2.2;
    request.white_xy = {0.3127, 0.3290};
    request.red_xy = {0.64, 0.33};
    request.green_xy = {0.30, 0.60};
    request.blue_xy = {0.15, 0.06};
    request.luminance = 120.0;
    return request;
}

// A spline set to a power curve of |gamma|, which sampled_curves later compares, through Evaluate,
// with the 256 entries written to the file.
CSpline power_curve(double gamma)
{
    CSpline curve;
    curve.Init(CSpline::kCatmullRom, 11, 0.0, 1.0);
    curve.SetGamma(gamma);
    return curve;
}

// Starts from standard_request and changes only the field that the variant names, so the tag_table
// rows can share every other expected size.
IccDisplayProfileRequest variant_request(Variant variant, const QString &path)
{
    IccDisplayProfileRequest request = standard_request(path);
    switch (variant) {
    // Zero and negative luminance are both expected to drop the lumi tag, leaving eleven tags.
    case NoLuminance: request.luminance = 0.0; break;
    case NegativeLuminance: request.luminance = -5.0; break;
    case ModelId: request.model_id = 0x12345678; break;
    case Curves:
        request.use_curves = true;
        request.red_curve = power_curve(2.4);
        request.green_curve = power_curve(1.0);
        request.blue_curve = power_curve(1.8);
        break;
    case Standard:
    case MsftCmm: break;
    }
    return request;
}

// textDescriptionType length for an ASCII text of n characters.
quint32 desc_size(int n)
{
    return 12 + quint32(n + 1) + 8 + 2 * quint32(n + 1) + 3 + 67;
}

// Keeps the file's own table order, so comparing the lists checks the order as well as the set.
QStringList signatures_of(const QVector<IccTagEntry> &table)
{
    QStringList signatures;
    for (const IccTagEntry &entry : table)
        signatures << QString::fromLatin1(entry.signature);
    return signatures;
}

// Hidden entries and folders are listed too, so a leftover temporary file or folder beside the
// target fails the comparison.
QStringList file_names(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Most tests reuse one file name from m_files across data rows, so every row overwrites the
// previous row's profile.
class tst_write_icc_display_profile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_files.isValid()); }

    // The third argument is true for every row except Microsoft CMM, and the expected CMM
    // signature in bytes 4 to 7 follows it.
    void header_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QByteArray>("cmm");
        QTest::newRow("Adobe CMM") << int(Standard) << QByteArray("ADBE");
        QTest::newRow("Microsoft CMM") << int(MsftCmm) << QByteArray("MSFT");
    }

    void header()
    {
        QFETCH(int, variant);
        QFETCH(QByteArray, cmm);
        const QString path = m_files.path(QStringLiteral("header.icc"));
        CIccProfile profile;
        QCOMPARE(write_icc_display_profile(profile, variant_request(Variant(variant), path), variant != MsftCmm), 0);
        const QByteArray bytes = IccTestFiles::contents(path);
        QVERIFY(bytes.size() > 128);
        // The size field at offset 0 must equal the whole file's length.
        QCOMPARE(int(be32_at(bytes, 0)), bytes.size());
        // Version 2.1.0, display class, RGB data with an XYZ connection space, the request's date,
        // platform MSFT, zero flags, manufacturer, model and attributes, intent 1 (relative
        // colorimetric), the D50 illuminant as s15Fixed16 (0xF6D6 is 0.9642), creator VRKd, then a
        // zero profile ID and reserved bytes.
        const QByteArray expected = cmm + be32(0x02100000) + "mntr" + "RGB " + "XYZ " + be16(2026) + be16(3)
                                    + be16(14) + be16(15) + be16(9) + be16(26) + "acsp" + "MSFT" + be32(0) + be32(0)
                                    + be32(0) + be32(0) + be32(1) + be32(0) + be32(0xF6D6) + be32(0x10000)
                                    + be32(0xD32D) + "VRKd" + QByteArray(16 + 28, '\0');
        QCOMPARE(bytes.mid(4, 124), expected);
    }

    void tag_table_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QStringList>("signatures");
        QTest::addColumn<QList<quint32>>("sizes");
        const QStringList twelve = {"desc", "cprt", "rXYZ", "gXYZ", "bXYZ", "chad", "wtpt", "lumi",
                                    "rTRC", "gTRC", "bTRC", "vcgt"};
        QStringList eleven = twelve;
        eleven.removeAll(QStringLiteral("lumi"));
        const quint32 desc = desc_size(kDescription.size());
        const quint32 cprt = quint32(8 + kCopyright.size() + 1);
        // XYZ tags are 8 + 12 bytes, sf32 chad is 8 + 36, curv with one gamma is 12 + 2, vcgt is
        // 18 bytes of header plus 3 × 256 one-byte entries = 786.
        const QList<quint32> standard = {desc, cprt, 20, 20, 20, 44, 20, 20, 14, 14, 14, 786};
        QList<quint32> withoutLumi = standard;
        // Index 7 is lumi in the twelve-tag order.
        withoutLumi.removeAt(7);
        QTest::newRow("standard") << int(Standard) << twelve << standard;
        QTest::newRow("no luminance") << int(NoLuminance) << eleven << withoutLumi;
        QTest::newRow("negative luminance") << int(NegativeLuminance) << eleven << withoutLumi;
        // mmod is 8 bytes of header, two 4-byte fields and 24 zero bytes: 40.
        QTest::newRow("model id") << int(ModelId) << twelve + QStringList{"mmod"} << standard + QList<quint32>{40};
        // Sampled curves hold 256 two-byte entries after a 12-byte header: 524 each.
        QTest::newRow("curves from a table")
            << int(Curves) << twelve << QList<quint32>{desc, cprt, 20, 20, 20, 44, 20, 20, 524, 524, 524, 786};
    }

    void tag_table()
    {
        QFETCH(int, variant);
        QFETCH(QStringList, signatures);
        QFETCH(QList<quint32>, sizes);
        const QString path = m_files.path(QStringLiteral("table.icc"));
        CIccProfile profile;
        QCOMPARE(write_icc_display_profile(profile, variant_request(Variant(variant), path), true), 0);
        const QByteArray bytes = IccTestFiles::contents(path);
        const QVector<IccTagEntry> table = icc_tag_table(bytes);
        QCOMPARE(signatures_of(table), signatures);
        // Data in table order, each tag on a 4-byte boundary, exact sizes,
        // zero padding, and nothing after the last tag's padding.
        quint32 offset = 128 + 4 + 12 * quint32(table.size());
        for (int i = 0; i < table.size(); ++i) {
            QCOMPARE(table[i].offset, offset);
            QCOMPARE(table[i].size, sizes[i]);
            // Each tag's data opens with the type signature that kTypeOfTag gives for its tag
            // signature.
            QCOMPARE(bytes.mid(int(offset), 4), kTypeOfTag.value(table[i].signature));
            // Rounds up to a multiple of four: 138 becomes 140 and 23 becomes 24.
            const quint32 padded = (sizes[i] + 3) / 4 * 4;
            const int padding = int(padded - sizes[i]);
            QCOMPARE(bytes.mid(int(offset + sizes[i]), padding), QByteArray(padding, '\0'));
            offset += padded;
        }
        // The file ends right after the last tag's padding.
        QCOMPARE(int(offset), bytes.size());
    }

    void tag_contents()
    {
        const QString path = m_files.path(QStringLiteral("contents.icc"));
        CIccProfile profile;
        // ModelId is used so that mmod exists alongside all twelve standard tags.
        QCOMPARE(write_icc_display_profile(profile, variant_request(ModelId, path), true), 0);
        const QByteArray bytes = IccTestFiles::contents(path);

        // Three channels of one-byte entries running 0 to 255: the identity table.
        QByteArray ramp;
        for (int k = 0; k < 768; ++k)
            ramp.append(char(k % 256));
        QCOMPARE(icc_tag_bytes(bytes, "vcgt"),
                 QByteArray("vcgt") + be32(0) + be32(0) + be16(3) + be16(256) + be16(1) + ramp);
        // The model ID 0x12345678 is expected as 0x3412 in the first field and 0x5678 in the
        // second, followed by 24 zero bytes.
        QCOMPARE(icc_tag_bytes(bytes, "mmod"),
                 QByteArray("mmod") + be32(0) + be32(0x3412) + be32(0x5678) + QByteArray(24, '\0'));
        // wtpt holds 0.964188 / 0.82489, not the header's rounder 0.9642 / 0.8249.
        QCOMPARE(icc_tag_bytes(bytes, "wtpt"),
                 QByteArray("XYZ ") + be32(0) + be32(0xF6D5) + be32(0x10000) + be32(0xD32C));
        // 120 cd/m² as s15Fixed16 in Y, with X and Z zero.
        QCOMPARE(icc_tag_bytes(bytes, "lumi"), QByteArray("XYZ ") + be32(0) + be32(0) + be32(120 << 16) + be32(0));
        // One u8Fixed8 gamma: 2.2 × 256 = 563.2, stored as 563 (0x0233), which reads back as
        // 2.19921875.
        for (const QByteArray trc : {"rTRC", "gTRC", "bTRC"})
            QCOMPARE(icc_tag_bytes(bytes, trc), QByteArray("curv") + be32(0) + be32(1) + be16(0x0233));
        QCOMPARE(icc_tag_bytes(bytes, "cprt"), QByteArray("text") + be32(0) + kCopyright.toLatin1() + '\0');
    }

    void sampled_curves()
    {
        const QString path = m_files.path(QStringLiteral("curves.icc"));
        const IccDisplayProfileRequest request = variant_request(Curves, path);
        CIccProfile profile;
        QCOMPARE(write_icc_display_profile(profile, request, true), 0);
        const QByteArray bytes = IccTestFiles::contents(path);
        const QByteArray trcs[3] = {icc_tag_bytes(bytes, "rTRC"), icc_tag_bytes(bytes, "gTRC"),
                                    icc_tag_bytes(bytes, "bTRC")};
        const CSpline *curves[3] = {&request.red_curve, &request.green_curve, &request.blue_curve};
        for (int c = 0; c < 3; ++c) {
            // The entry count sits at offset 8, after the signature and reserved word; entries
            // start at 12.
            QCOMPARE(be32_at(trcs[c], 8), 256u);
            for (int i = 0; i < 256; ++i) {
                const double expected = curves[c]->Evaluate(i / 255.0);
                // One 16-bit step: the entry is the sample rounded to 1/65535.
                QVERIFY2(qAbs(be16_at(trcs[c], 12 + 2 * i) / 65535.0 - expected) <= 0.5 / 65535 + 1e-7,
                         qPrintable(QStringLiteral("channel %1 entry %2").arg(c).arg(i)));
            }
            // Both ends are exact whatever the rounding in between: 0 maps to 0 and 1 to 65535.
            QCOMPARE(be16_at(trcs[c], 12), quint16(0));
            QCOMPARE(be16_at(trcs[c], 12 + 2 * 255), quint16(65535));
        }
        // A power curve of 2.4 lies well below the diagonal half way.
        QVERIFY(be16_at(trcs[0], 12 + 2 * 128) < 0.2 * 65535);
    }

    void lcms_reads_what_was_written()
    {
        const QString path = m_files.path(QStringLiteral("lcms.icc"));
        CIccProfile profile;
        QCOMPARE(write_icc_display_profile(profile, standard_request(path), true), 0);
        // Everything below reads through LittleCMS, so it checks how another reader decodes the
        // file, not only its bytes.
        const LcmsProfile lcms = open_with_lcms(path);
        QVERIFY(lcms);
        QCOMPARE(cmsGetDeviceClass(lcms.get()), cmsSigDisplayClass);
        QCOMPARE(cmsGetColorSpace(lcms.get()), cmsSigRgbData);
        QCOMPARE(cmsGetPCS(lcms.get()), cmsSigXYZData);
        QVERIFY(qAbs(cmsGetProfileVersion(lcms.get()) - 2.1) < 1e-9);

        CChromaticAdaptation adaptation;
        // The same adaptation class is set up from the request's white, so the colorants must
        // match it to one fixed-point step as well as the reference table.
        adaptation.SetSourceWhite(CCIEXYZ(CIExy{0.3127, 0.3290}));
        CCIEXYZ primaries[3];
        adaptation.AdaptPrimaries(0.64, 0.33, 0.30, 0.60, 0.15, 0.06, primaries[0], primaries[1], primaries[2]);
        const cmsTagSignature colorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
        const double reference[3][3] = {{0.4360, 0.2225, 0.0139}, {0.3851, 0.7169, 0.0971}, {0.1430, 0.0606, 0.7139}};
        for (int p = 0; p < 3; ++p) {
            const cmsCIEXYZ *read = lcms_xyz(lcms, colorants[p]);
            QVERIFY(read);
            QVERIFY(qAbs(read->X - primaries[p].X) <= kFixedStep);
            QVERIFY(qAbs(read->Y - primaries[p].Y) <= kFixedStep);
            QVERIFY(qAbs(read->Z - primaries[p].Z) <= kFixedStep);
            // The worked example, rounded to four decimals there.
            QVERIFY(qAbs(read->X - reference[p][0]) <= 0.00005 + kFixedStep);
            QVERIFY(qAbs(read->Y - reference[p][1]) <= 0.00005 + kFixedStep);
            QVERIFY(qAbs(read->Z - reference[p][2]) <= 0.00005 + kFixedStep);
        }

        // LittleCMS returns the chromatic adaptation tag as nine doubles in row order.
        const auto *chad = static_cast<const double *>(cmsReadTag(lcms.get(), cmsSigChromaticAdaptationTag));
        QVERIFY(chad);
        const double expectedChad[9] = {1.0479, 0.0229, -0.0502, 0.0296, 0.9905, -0.0171, -0.0093, 0.0151, 0.7517};
        for (int i = 0; i < 9; ++i)
            QVERIFY2(qAbs(chad[i] - expectedChad[i]) <= 0.00005 + kFixedStep, qPrintable(QString::number(i)));

        const cmsCIEXYZ *white = lcms_xyz(lcms, cmsSigMediaWhitePointTag);
        QVERIFY(white);
        QVERIFY(qAbs(white->X - 0.964188) <= kFixedStep && qAbs(white->Y - 1.0) <= kFixedStep
                && qAbs(white->Z - 0.82489) <= kFixedStep);
        const cmsCIEXYZ *lumi = lcms_xyz(lcms, cmsSigLuminanceTag);
        QVERIFY(lumi);
        // 120 << 16 decodes exactly, so an exact comparison holds here.
        QCOMPARE(lumi->Y, 120.0);

        const cmsTagSignature trcs[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
        for (const cmsTagSignature trc : trcs) {
            const auto *curve = static_cast<cmsToneCurve *>(cmsReadTag(lcms.get(), trc));
            QVERIFY(curve);
            // Type 1 is a single-exponent curve, the way a one-entry curv is read.
            QCOMPARE(cmsGetToneCurveParametricType(curve), 1);
            QCOMPARE(cmsGetToneCurveParams(const_cast<cmsToneCurve *>(curve))[0], 563.0 / 256); // 0x0233
        }

        // LittleCMS returns vcgt as an array of three tone curves, one per channel.
        const auto *vcgt = static_cast<cmsToneCurve **>(cmsReadTag(lcms.get(), cmsSigVcgtTag));
        QVERIFY(vcgt);
        for (int c = 0; c < 3; ++c) {
            for (int i = 0; i < 256; i += 15) // 8-bit entries widen exactly to 16 bits
                QVERIFY(qAbs(cmsEvalToneCurveFloat(vcgt[c], float(i / 255.0)) - i / 255.0) < 1e-5);
        }
        // Collects whatever LittleCMS reported while opening and reading; any message fails the
        // test even when every value matched.
        const QString errors = take_lcms_errors();
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }

    void lcms_transform_gives_white_and_primaries()
    {
        const QString path = m_files.path(QStringLiteral("transform.icc"));
        CIccProfile profile;
        QCOMPARE(write_icc_display_profile(profile, standard_request(path), true), 0);
        const LcmsProfile display = open_with_lcms(path);
        QVERIFY(display);
        const LcmsProfile xyz(cmsCreateXYZProfile());
        // Relative colorimetric maps the display's white to the D50 white of the XYZ profile, so
        // RGB white must come out as D50.
        cmsHTRANSFORM transform = cmsCreateTransform(display.get(), TYPE_RGB_DBL, xyz.get(), TYPE_XYZ_DBL,
                                                     INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
        QVERIFY(transform);
        const double rgb[4][3] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        // D50, then the worked example's adapted primaries.
        const double expected[4][3] = {{0.9642, 1.0, 0.8249},
                                       {0.4360, 0.2225, 0.0139},
                                       {0.3851, 0.7169, 0.0971},
                                       {0.1430, 0.0606, 0.7139}};
        for (int i = 0; i < 4; ++i) {
            cmsCIEXYZ out{};
            cmsDoTransform(transform, rgb[i], &out, 1);
            // Four-decimal references, three fixed-point sums and the rounded
            // inverse Bradford matrix: a few 1e-4 at most.
            QVERIFY2(qAbs(out.X - expected[i][0]) < 5e-4 && qAbs(out.Y - expected[i][1]) < 5e-4
                         && qAbs(out.Z - expected[i][2]) < 5e-4,
                     qPrintable(QStringLiteral("%1: %2 %3 %4").arg(i).arg(out.X).arg(out.Y).arg(out.Z)));
        }
        // Only reached when every row passes; a failing QVERIFY2 above returns first.
        cmsDeleteTransform(transform);
    }

    // The Microsoft CMM and negative-luminance rows are not run here; negative luminance writes
    // the same tags as no luminance.
    void iccdump_decodes_every_variant_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("standard") << int(Standard);
        QTest::newRow("no luminance") << int(NoLuminance);
        QTest::newRow("model id") << int(ModelId);
        QTest::newRow("curves") << int(Curves);
    }

    void iccdump_decodes_every_variant()
    {
        QFETCH(int, variant);
        const QString path = m_files.path(QStringLiteral("dump.icc"));
        CIccProfile profile;
        QCOMPARE(write_icc_display_profile(profile, variant_request(Variant(variant), path), true), 0);
        // The file must also open in LittleCMS without reported errors before iccdump is tried.
        QVERIFY(open_with_lcms(path));
        const QString errors = take_lcms_errors();
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        const IccdumpResult dump = run_iccdump(path);
        // A missing tool skips the row rather than failing it.
        if (!dump.available)
            QSKIP("iccdump is not installed");
        QCOMPARE(dump.exitCode, 0);
        // "rror" and "arning" match both the capitalised and the lower-case spellings.
        QVERIFY2(!dump.output.contains(QStringLiteral("rror")) && !dump.output.contains(QStringLiteral("arning")),
                 qPrintable(dump.output));
        QVERIFY(dump.output.contains(QStringLiteral("vcgt")));
    }

    void description_keeps_unicode()
    {
        const QString path = m_files.path(QStringLiteral("unicode.icc"));
        IccDisplayProfileRequest request = standard_request(path);
        request.description = QString::fromUtf8("Mod\u00e8le \u2713");
        request.copyright = QString::fromUtf8("\u00a9 VARKEL");
        CIccProfile profile;
        QCOMPARE(write_icc_display_profile(profile, request, true), 0);
        const QByteArray bytes = IccTestFiles::contents(path);
        const QByteArray desc = icc_tag_bytes(bytes, "desc");
        // "Modèle ✓" is eight UTF-16 units; the ASCII count includes the nul, so 9.
        QCOMPARE(be32_at(desc, 8), 9u);
        // Each non-ASCII character becomes a question mark in the 7-bit part, one per UTF-16 unit.
        QCOMPARE(desc.mid(12, 9), QByteArray("Mod?le ?\0", 9));
        QCOMPARE(icc_tag_bytes(bytes, "cprt").mid(8), QByteArray("? VARKEL\0", 9));

        // The Unicode part holds the full text as UTF-16BE, language code 0.
        const QString description = request.description;
        // After the 12-byte head and 9 ASCII bytes, the language code sits at 21, the Unicode
        // count at 25 and the characters from 29.
        QCOMPARE(be32_at(desc, 21), 0u);
        QCOMPARE(be32_at(desc, 25), quint32(description.size() + 1));
        for (int i = 0; i < description.size(); ++i)
            QCOMPARE(be16_at(desc, 29 + 2 * i), description[i].unicode());
        QCOMPARE(be16_at(desc, 29 + 2 * description.size()), quint16(0));

        // LittleCMS reads the 7-bit part.
        const LcmsProfile lcms = open_with_lcms(path);
        QVERIFY(lcms);
        char ascii[64] = {};
        QVERIFY(cmsGetProfileInfoASCII(lcms.get(), cmsInfoDescription, "en", "US", ascii, sizeof ascii) > 0);
        QCOMPARE(QByteArray(ascii), QByteArray("Mod?le ?"));
    }

    void defaults_for_copyright_and_date()
    {
        const QString path = m_files.path(QStringLiteral("defaults.icc"));
        IccDisplayProfileRequest request = standard_request(path);
        request.copyright.clear();
        request.date_time = QDateTime();
        // One second of slack on each side covers the time the writer takes.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        CIccProfile profile;
        QCOMPARE(write_icc_display_profile(profile, request, true), 0);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        const QByteArray bytes = IccTestFiles::contents(path);
        const QString copyright = string_resource(15);
        QVERIFY(!copyright.isEmpty());
        QCOMPARE(icc_tag_bytes(bytes, "cprt").mid(8), icc_encoding::to_ascii(copyright) + '\0');
        // Local time as it stands, no conversion to UTC.
        const QDateTime written(QDate(be16_at(bytes, 24), be16_at(bytes, 26), be16_at(bytes, 28)),
                                QTime(be16_at(bytes, 30), be16_at(bytes, 32), be16_at(bytes, 34)));
        // The header holds whole seconds, so the lower bound drops its milliseconds before
        // comparing.
        QVERIFY2(written >= before.addMSecs(-before.time().msec()) && written <= after,
                 qPrintable(written.toString(Qt::ISODate)));
    }

    void white_with_zero_y_and_singular_primaries()
    {
        const QString path = m_files.path(QStringLiteral("edge.icc"));
        IccDisplayProfileRequest request = standard_request(path);
        // White with y = 0 and three identical primaries cannot give a colorant matrix; the writer
        // still succeeds and is expected to write all-zero colorants.
        request.white_xy = {0.3, 0.0};
        request.red_xy = request.green_xy = request.blue_xy = {0.3, 0.3};
        CIccProfile profile;
        QCOMPARE(write_icc_display_profile(profile, request, true), 0);
        const QByteArray bytes = IccTestFiles::contents(path);
        for (const QByteArray tag : {"rXYZ", "gXYZ", "bXYZ"})
            QCOMPARE(icc_tag_bytes(bytes, tag), QByteArray("XYZ ") + QByteArray(16, '\0'));
    }

    void refused_requests_touch_nothing_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("code");
        // The field number picks a case in refused_requests_touch_nothing; empty inputs give -1,
        // values the encoding cannot hold and a missing folder give -1015.
        QTest::newRow("empty path") << 0 << -1;
        QTest::newRow("empty description") << 1 << -1;
        QTest::newRow("white at infinity") << 2 << -1015;
        QTest::newRow("infinite luminance") << 3 << -1015;
        QTest::newRow("NaN gamma") << 4 << -1015;
        QTest::newRow("missing folder") << 5 << -1015;
    }

    void refused_requests_touch_nothing()
    {
        QFETCH(int, field);
        QFETCH(int, code);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("refused.icc"));
        IccDisplayProfileRequest request = standard_request(target);
        switch (field) {
        case 0: request.file_path.clear(); break;
        case 1: request.description.clear(); break;
        case 2: request.white_xy = {0.3, 1e-310}; break; // X and Z overflow to infinity
        case 3: request.luminance = std::numeric_limits<double>::infinity(); break;
        case 4: request.gamma = std::numeric_limits<double>::quiet_NaN(); break;
        case 5: request.file_path = dir.filePath(QStringLiteral("missing/refused.icc")); break;
        }
        CIccProfile profile;
        QCOMPARE(write_icc_display_profile(profile, request, true), code);
        // With a missing folder the refusal comes later, so the profile's tag count is not checked
        // for that row.
        if (field != 5)
            QCOMPARE(profile.TagCount(), 0);
        // Nothing at all, not even a temporary file, may be left in the folder.
        QCOMPARE(file_names(dir.path()), QStringList());
    }

    void replaces_an_existing_profile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("display.icm"));
        // The old file is longer than the new profile, so a partly overwritten file would keep a
        // tail and its length would not match the size field.
        QVERIFY(IccTestFiles::store(target, QByteArray(5000, 'x')));
        IccDisplayProfileRequest request = standard_request(target);
        request.description = QStringLiteral("second");
        CIccProfile profile;
        QCOMPARE(write_icc_display_profile(profile, request, true), 0);
        const QByteArray bytes = IccTestFiles::contents(target);
        QCOMPARE(int(be32_at(bytes, 0)), bytes.size());
        QCOMPARE(icc_tag_bytes(bytes, "desc").mid(12, 7), QByteArray("second\0", 7));
        QCOMPARE(file_names(dir.path()), QStringList{"display.icm"}); // nothing left beside it
    }

    void relative_path_counts_from_the_current_folder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        CIccProfile profile;
        const int result = write_icc_display_profile(profile, standard_request(QStringLiteral("relative.icc")), true);
        // The current folder is restored before any check, so a failure cannot leave later tests
        // running in the temporary folder.
        QDir::setCurrent(previous);
        QCOMPARE(result, 0);
        QCOMPARE(file_names(dir.path()), QStringList{"relative.icc"});
    }

    void a_target_that_cannot_be_replaced_stays()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("display.icc"));
        // A folder under the target's name cannot be replaced by a file, which must give -1013 and
        // leave the folder in place.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("display.icc")));
        CIccProfile profile;
        QCOMPARE(write_icc_display_profile(profile, standard_request(target), true), -1013);
        QVERIFY(QFileInfo(target).isDir());
        QCOMPARE(file_names(dir.path()), QStringList{"display.icc"});
    }

    void a_read_only_target_stays()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("display.icc"));
        const QByteArray old("previous profile");
        QVERIFY(IccTestFiles::store(target, old));
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // Some accounts can write regardless of permissions; there the refusal cannot be provoked,
        // so the test is skipped.
        if (QFileInfo(target).isWritable())
            QSKIP("this account may write read-only files");
        CIccProfile profile;
        QCOMPARE(write_icc_display_profile(profile, standard_request(target), true), -1013);
        QCOMPARE(IccTestFiles::contents(target), old);
        QCOMPARE(file_names(dir.path()), QStringList{"display.icc"});
    }

    void a_failed_write_keeps_the_previous_profile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("display.icc"));
        const QByteArray old("previous profile");
        QVERIFY(IccTestFiles::store(target, old));
        CIccProfile profile;
        // A tag that refuses to be written makes the profile's write fail part way.
        auto *broken = new CIccTagvcgt;
        broken->SetTable(3, 256, 3, nullptr);
        // The profile must accept the tag, so the failure comes from writing and not from
        // attaching.
        QVERIFY(profile.AttachTag(icc_encoding::signature("zzzz"), broken));
        QCOMPARE(write_icc_display_profile(profile, standard_request(target), true), -1015);
        QCOMPARE(IccTestFiles::contents(target), old);
        QCOMPARE(file_names(dir.path()), QStringList{"display.icc"});
    }

private:
    // Supplies the paths and the file reading and storing for the tests that do not make their own
    // temporary folder.
    IccTestFiles m_files;
};

// No application object is created; the tests use only file, string and folder classes.
QTEST_APPLESS_MAIN(tst_write_icc_display_profile)
#include "tst_write_icc_display_profile.moc"
