#include "convert/ConversionContext.h"
#include "convert/Converters.h"

SQLRETURN convStringToDate(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convStringToTime(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convStringToTimestamp(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convStringToIntervalDay(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convStringToIntervalSecond(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convDateToDateLiteral(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convDateToTimestampLiteral(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convTimeToTimeLiteral(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convTimeToTimestampLiteral(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convTimestampToTimestampLiteral(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

SQLRETURN convTimestampToDateLiteral(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return convUnsupported(context, source, target);
}

