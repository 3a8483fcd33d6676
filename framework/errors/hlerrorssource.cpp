/*
 * Builds the QObject base only; the error list starts empty.
 */
#include "framework/errors/hlerrorssource.h"

HLErrorsSource::HLErrorsSource(QObject *parent)
    : QObject(parent)
{ }
