#include "foundation/records/class_member_info.h"

#include "foundation/literal_text.h"

// Looked up at every construction; copies take the source's name instead.
ClassMemberInfo::ClassMemberInfo() : nickName(GetLiteralTextW("empty_position")) {}
