/*
 * Registers member records and vectors of them with Qt, under the type names queued signals use.
 */
#include "classroom/ui/members/class_member_meta_types.h"

#include <QMetaType>
#include <vector>

#include "foundation/records/class_member_info.h"

void RegisterClassMemberMetaTypes() {
  qRegisterMetaType<ClassMemberInfo>("ClassMemberInfo");
  qRegisterMetaType<std::vector<ClassMemberInfo>>("std::vector<ClassMemberInfo>");
}
