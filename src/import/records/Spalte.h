#pragma once
// One table section of a converted PDF page, found by its heading; positions in
// the converter's page coordinates.

class TSpalte {
public:
    int Nr = 0;
    int Top = 0;
    int bottom = 0;  // not used by the readers
    int left = 0;
    int right = 0;
};
