#pragma once
// A profile history of one entry for the lifetime of the object.

namespace tarv::test {

// One profile from 1990 on (home base FRA, type A320 unless given), selected for
// 2024 at construction; the list is emptied and the selection reset afterwards.
class ProfileScope {
public:
    explicit ProfileScope(const char* firma, const char* position = "FO", const char* muster = "A320");
    ~ProfileScope();
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;
};

}  // namespace tarv::test
