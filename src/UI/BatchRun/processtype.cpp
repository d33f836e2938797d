/*
 * Turns the number of a step's kind into the text shown in the batch-run tree and in the list of
 * skipped steps. The number indexes the table directly, so entries must follow the enum's order.
 */
#include "UI/BatchRun/processtype.h"

namespace Ui {

QString processTypeName(int type)
{
    static const char *const names[] = {"Photolithography", "Si wet etching", "Moore deposition", "Moore etching",
                                        "CVD",              "Isotropic etching", "Planarization", "Electroplating",
                                        "Doping",           "Spin Coating",   "Save Image",       "Create Substrate",
                                        "PVD",              "Simple RIE",     "Ion Implantation", "Si Oxidation"};
    if (type < 0 || type >= int(sizeof names / sizeof names[0]))
        return QStringLiteral("Unknown process");
    return QString::fromLatin1(names[type]);
}

} // namespace Ui
