#include "convert/ConversionContext.h"
#include "convert/Converters.h"

SQLRETURN convStringToTinyInt(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convStringToShort(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convStringToLong(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convStringToBigInt(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convDoubleStringToTinyInt(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convDoubleStringToShort(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convDoubleStringToLong(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convDoubleStringToBigInt(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convStringToNumeric(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convStringToFloat(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convScaledStringToFloat(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convStringToDouble(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convScaledStringToDouble(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convTinyIntToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convShortToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convLongToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convBigIntToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convNumericToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convFloatToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convDoubleToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

