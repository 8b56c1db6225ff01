#include "convert/ConversionContext.h"
#include "convert/Converters.h"

SQLRETURN convStringToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convStringToStringA(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convWStringToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convAStringToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convStringToCounted(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convCountedToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

