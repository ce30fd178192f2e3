#include "shell/english_locale.h"

// Builds the country-less English locale anew on each call.
QLocale english_locale()
{
    return QLocale(QLocale::English, QLocale::AnyCountry);
}
