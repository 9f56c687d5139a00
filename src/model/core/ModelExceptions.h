#pragma once

#include "CommonExceptions.h"

class ETaskException : public EModelException {
public:
    using EModelException::EModelException;
};

class ENilParamException : public ETaskException {
public:
    using ETaskException::ETaskException;
};

class ECrewListException : public EModelException {
public:
    using EModelException::EModelException;
};

class EDuplicateCrewException : public ECrewListException {
public:
    using ECrewListException::ECrewListException;
};

class ESpesenException : public EModelException {
public:
    using EModelException::EModelException;
};

// Rise or set of sun or moon cannot be computed for the place and day.
class E_NoRiseSet : public Exception {
public:
    E_NoRiseSet() : Exception(QStringLiteral("No rises or sets calculable")) {}
    using Exception::Exception;
};
