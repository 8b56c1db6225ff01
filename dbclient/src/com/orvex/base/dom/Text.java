package com.orvex.base.dom;

/**
 * The Text interface of the W3C DOM Level 1 Core, as the database client carries it.
 */
public interface Text extends CharacterData {
    Text splitText(int offset);
}
