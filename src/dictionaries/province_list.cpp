/*
 * Holds the 34 province names; the jump menu matches a chosen province against them exactly, so
 * spelling matters.
 */
#include "dictionaries/province_list.h"

namespace lanteva::dictionaries {

const std::array<std::string_view, 34> ProvinceList = {
    "上海", "江苏", "广东", "浙江", "福建", "湖北", "湖南", "北京", "天津",
    "江西", "山东", "山西", "河南", "河北", "四川", "重庆", "安徽", "广西",
    "云南", "海南", "黑龙江", "吉林", "辽宁", "陕西", "青海", "甘肃", "贵州",
    "新疆", "宁夏", "内蒙古", "西藏", "香港", "澳门", "台湾"};

}  // namespace lanteva::dictionaries
